// Files being written under a temporary name. Every output is written to a
// temporary file in its own folder and renamed into place when complete, so
// that no reader (nor a second run writing the same names) ever sees half a
// file under the final name. The temporary names of the files open in this
// process are listed here, so that a process ended by a signal can delete
// them first.
#pragma once

#include <string>
#include <string_view>

namespace kestra::partial_files {

// A file being written for its final name: an open descriptor, and the
// temporary name the file has, if any. Where the file system offers it, the
// file has no name at all until it is whole (an unnamed file in the final
// folder: nothing is left of it if the process dies, and the folder is
// changed once, when it takes its name); otherwise it has a listed temporary
// name beside the final one.
struct PendingFile {
  int fd = -1;
  std::string temp_path;  // empty: an unnamed file
};

// Starts a file for final_path. fd < 0 when none can be created (or the
// process is being torn down).
PendingFile create(const std::string& final_path);

// Writes all of text at the file's end. False on a write error (a full disk).
bool write_all(const PendingFile& file, std::string_view text);

// Gives the whole file its final name (replacing what is there, as commit
// below) and closes it. False when it cannot; the file is then dropped.
bool commit(PendingFile& file, const std::string& final_path);

// Closes and deletes the file.
void discard(PendingFile& file);

// Creates a file of a new, unique temporary name beside final_path
// ("<final_path>.part-" and eight letters or digits) and lists it. Returns its name, or an empty
// string when it cannot be created or the process is being torn down.
std::string create_beside(const std::string& final_path);

// Renames a listed temporary file to its final name (replacing what is
// there) and drops it from the list. False when the rename fails; the
// temporary file is then deleted. A file that was under the final name is
// deleted by a thread of its own, soon after; the process waits for those
// deletions when it ends.
bool commit(const std::string& temp_path, const std::string& final_path);

// Returns when every file replaced so far has been deleted.
void settle();

// Deletes a listed temporary file and drops it from the list.
void discard(const std::string& temp_path);

// Deletes every listed file; from now on create_beside refuses to start
// another. For a process about to end on a signal.
void discard_all();

}  // namespace kestra::partial_files
