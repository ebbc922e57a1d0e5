// The records of the p-y curve file as the generation writes them.
//
// With a scratch path every record goes to its text at once, as the front end
// reads that file. Kept in the run's memory the text would only be scanned
// straight back: the records are then kept as numbers, and the values the
// reading side takes are found directly, exactly as the list-directed reader
// would convert each field (every E and 1PE field rounded to its digits, then
// the nearest double). Where that cannot be vouched for (a value that is not
// finite or beyond the exact scales, a layout the reader would take
// differently) the same text is written from the kept records and read back.
#pragma once

#include <string>
#include <vector>

#include "core/text_out.h"

namespace kestra::soil {

// Layout of a point record of the p-y curve file: the point number (I5),
// then p' and y'.
enum class FileForm {
  kStandard,    // I5, 1X, 1PE10.3, 1X, 1PE10.3
  kFractional,  // I5, 2X, E10.3, 2X, E10.3       (silt, weak rock)
  kRock,        // I5, 1X, 1PE10.3, 1PE10.3       (rock: no blank between p' and y')
};

// The text of a generated point record.
std::string point_record(int i, double p, double y, FileForm form);

class CurveFile {
 public:
  // Records go to text, line by line; null: they are kept.
  explicit CurveFile(TextOut* text) : text_(text) {}

  void count(int curves);                                          // the curve count
  void user_head(int station, int points);                         // a user curve's header
  void user_point(int i, double p, double y);                      // list-directed
  void generated_head(double depth);                               // depth, 34 points
  void generated_point(int i, double p, double y, FileForm form);  // point_record

  // The kept records as the values the reading side takes, in its order:
  // the count; per user curve the station, the point count and (number, p,
  // y) per point; per generated curve the depth, 34 and (number, p, y) per
  // point. users is the number of user curves the reading side expects.
  // False (values unspecified) where the records are not in that layout, a
  // count or point count would stop the reading, or a field cannot be
  // vouched for: the text must then be read.
  bool read_back_values(int users, std::vector<double>& values) const;

  // The text of the kept records, as it would have been written line by line.
  void write_text(TextOut& out) const;

 private:
  enum class Kind : unsigned char {
    kCount,
    kUserHead,
    kUserPoint,
    kGeneratedHead,
    kGeneratedPoint
  };
  struct Record {
    Kind kind;
    FileForm form;
    int i;     // count, station or point number
    double a;  // p, or the depth
    double b;  // y
    int n;     // point count of a header
  };
  std::string text_of(const Record& r) const;
  void add(const Record& r);

  TextOut* text_;
  std::vector<Record> kept_;
};

}  // namespace kestra::soil
