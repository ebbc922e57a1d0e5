#!/usr/bin/env bash
# Makes the tables of tests/list_reader_test.cpp: each input below is read by
# gfortran's list-directed READ (list_reader_gen.f90), and what gfortran read
# becomes the expected values. Needs gfortran; the tests themselves do not.
#
#   tests/gen/list_reader_gen.sh            print the tables
#   tests/gen/list_reader_gen.sh --update   put them into list_reader_test.cpp,
#                                           between its BEGIN/END GENERATED lines
#
# A case is one line: NAME | SHAPES | "INPUT" for a file read whole, or
# NAME | SHAPES | "INPUT" | "MESSAGE" for a file whose last record gfortran
# refuses (the engine's message for it; gfortran's own is kept as a comment).
# SHAPES are the records read one after the other: letters i, r, t, w for a
# list-directed record of integers, reals, texts of 8 and 80 characters, or L
# for a title line. INPUT and MESSAGE are C++ string literals; each field k of
# record n is named "Fk of record n" in the messages.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
test_file="$here/../list_reader_test.cpp"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
gfortran -std=f2018 -Wall -o "$tmp/gen" "$here/list_reader_gen.f90"

# The bytes of a C++ string literal body (escapes \n \t \r \" \\).
c_unescape() {
  local s=$1 out='' c i
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    if [[ $c == "\\" ]]; then
      i=$((i + 1))
      c=${s:i:1}
      case $c in
        n) c=$'\n' ;;
        t) c=$'\t' ;;
        r) c=$'\r' ;;
      esac
    fi
    out+=$c
  done
  printf '%s' "$out"
}

# Prints items separated by ", " between open and close, wrapped at 100 columns;
# continuation lines are indented two columns past indent.
pack() {
  local indent=$1 open=$2 close=$3 line item sep=''
  shift 3
  line="$indent$open"
  for item in "$@"; do
    if ((${#line} + ${#sep} + ${#item} + ${#close} > 100)) && [[ -n $sep ]]; then
      printf '%s,\n' "$line"
      line="$indent  $item"
    else
      line+="$sep$item"
    fi
    sep=', '
  done
  printf '%s%s\n' "$line" "$close"
}

# A string literal on lines of at most 100 columns, split at blanks.
literal() {
  local indent=$1 body=$2 close=$3 room cut
  while ((${#indent} + ${#body} + ${#close} + 2 > 100)); do
    room=$((100 - ${#indent} - 3))
    cut=${body:0:room}
    cut=${cut% *}
    printf '%s"%s "\n' "$indent" "$cut"
    body=${body:$((${#cut} + 1))}
  done
  printf '%s"%s"%s\n' "$indent" "$body" "$close"
}

# Runs gfortran on one case; sets records (the values of each record read,
# separated by US characters) and failure (gfortran's message, empty when
# every record was read).
run_case() {
  local input=$1 shapes=$2 out kind cur=() have=0
  c_unescape "$input" >"$tmp/input.dat"
  records=()
  failure=''
  # shellcheck disable=SC2086
  out="$("$tmp/gen" "$tmp/input.dat" $shapes)"
  while IFS= read -r kind; do
    case $kind in
      '') ;;
      record)
        if ((have)); then records+=("$(IFS=$'\x1f'; printf '%s' "${cur[*]}")"); fi
        cur=()
        have=1
        ;;
      fail\ *)
        kind=${kind#fail }
        failure=${kind#* }
        ;;
      *) cur+=("$kind") ;;
    esac
  done <<<"$out"
  if ((have)); then records+=("$(IFS=$'\x1f'; printf '%s' "${cur[*]}")"); fi
}

# Reads one case into line: a line ending in " \\" goes on on the next line.
read_case() {
  local more
  IFS= read -r line || return 1
  while [[ $line == *" \\" ]]; do
    IFS= read -r more || break
    more=${more#"${more%%[! ]*}"}
    line="${line%\\}$more"
  done
}

quoted_shapes() {
  local s out=''
  for s in $1; do out+="${out:+, }\"$s\""; done
  printf '{%s}' "$out"
}

value_cases() {
  local name shapes input n
  printf 'const ReadCase kReadCases[] = {\n'
  while read_case; do
    [[ -z $line ]] && continue
    if [[ $line == '#'* ]]; then printf '    //%s\n' "${line:1}"; continue; fi
    name=${line%% | *}; line=${line#* | }
    shapes=${line%% | *}; input=${line#* | }
    input=${input#\"}; input=${input%\"}
    run_case "$input" "$shapes"
    n=$(wc -w <<<"$shapes")
    if [[ -n $failure || ${#records[@]} -ne $n ]]; then
      printf '#error "gfortran does not read case %s whole: %s"\n' "$name" "$failure"
      continue
    fi
    printf '    {"%s", "%s", %s,\n' "$name" "$input" "$(quoted_shapes "$shapes")"
    local i items open close
    for ((i = 0; i < n; i++)); do
      IFS=$'\x1f' read -r -a items <<<"${records[i]}"
      open=' {'
      close='},'
      ((i == 0)) && open='{{'
      ((i == n - 1)) && close='}}},'
      pack '     ' "$open" "$close" "${items[@]}"
    done
  done
  printf '};\n'
}

error_cases() {
  local name shapes input message n
  printf 'const ErrorCase kErrorCases[] = {\n'
  while read_case; do
    [[ -z $line ]] && continue
    if [[ $line == '#'* ]]; then printf '    //%s\n' "${line:1}"; continue; fi
    name=${line%% | *}; line=${line#* | }
    shapes=${line%% | *}; line=${line#* | }
    input=${line%% | *}; message=${line#* | }
    input=${input#\"}; input=${input%\"}
    message=${message#\"}; message=${message%\"}
    run_case "$input" "$shapes"
    n=$(wc -w <<<"$shapes")
    if [[ -z $failure || ${#records[@]} -ne $((n - 1)) ]]; then
      printf '#error "gfortran does not refuse the last record of case %s"\n' "$name"
      continue
    fi
    printf '    // gfortran: %s\n' "$failure"
    printf '    {"%s", "%s", %s,\n' "$name" "$input" "$(quoted_shapes "$shapes")"
    literal '     ' "$message" '},'
  done
  printf '};\n'
}

tables() {
  printf '// Made by tests/gen/list_reader_gen.sh with %s.\n' "$(gfortran --version | head -n 1)"
  value_cases <<'EOF'
# Separators, and records over several lines
blanks_commas_tabs | iiii | "1,2\t3 ,  4\n"
record_over_lines | iii | "1\n\n   \n2\n3\n"
blank_lines_before_record | ii | "\n\n5 6\n"
rest_of_line_ignored | ii i | "1 2 3 4\n9 8\n"
comma_after_last_value | ii i | "1 2,\n3\n"
windows_line_ends | ii L i | "1 2\r\n  title  \r\n3\r\n"
lone_carriage_return_is_blank | ii | "1\r2\n"
# Null values
null_between_commas | iiiii | "1,,3 , ,5\n"
null_at_record_start | ii | ",5\n"
null_at_record_start_after_blanks | ii | "  ,5\n"
comma_after_blank_first_line_separates | ii | "\n,5\n7\n"
comma_line_end_comma_is_null | iiii | "1 2,\n,4\n"
comma_blank_line_comma_is_null | iiii | "1 2,\n\n,4\n"
comma_after_line_end_separates | iii | "1 2\n,4\n"
commas_ending_lines_after_line_end_separate | ii | "1\n,\n,2\n"
second_comma_after_line_end_is_null | iii | "1\n,\n,,2\n"
nulls_in_every_kind | irtr | ",,,2.5\n"
semicolons_as_commas | iiii | "1;2;;4\n"
semicolon_after_blanks_separates | iii | "1 2 ;4\n"
semicolon_after_line_end_is_null | iiii | "1 2\n;4\n"
# A slash ends the record
slash_keeps_remaining_fields | iiii i | "1 2 /5\n9\n"
slash_right_after_value | iri | "1/\n"
slash_after_comma | iii | "1,/\n"
slash_on_next_line | iii | "1\n/\n"
slash_then_blank_at_line_start | iii | "1\n/ 5 6\n"
slash_after_last_value | ii | "1 2 /\n"
slash_at_record_start | rr | "/\n"
# Repeats
repeat_value | iiii | "3*0 5\n"
repeat_over_line_end | iii | "2*7\n8\n"
repeat_nulls | iiii | "1 2* 4\n"
repeat_nulls_then_comma | iii | "2*,5\n"
repeat_nulls_fill_record | iiii | "1 3*\n"
repeat_nulls_then_slash | iii | "2*/\n"
repeat_reals | rrr | "2*1.5D2 -3\n"
repeat_whole_number_in_real_fields | rr | "2*5\n"
repeat_texts | ttt | "2*'x y' z\n"
repeat_left_over_is_discarded | ii i | "3*7\n9\n"
repeat_count_leading_zero | ii | "03*5\n"
# Integers
integer_forms | iiiii | "+5 -5 0 -0 007\n"
integer_limits | ii | "2147483647 -2147483648\n"
integer_long_leading_zeros | i | "00000000000000000000000002147483647\n"
# Reals
real_forms | rrrrrr | "1 1. .5 -1.5 +2 -.5\n"
real_exponents | rrrrrrr | "1.E3 1e-3 1.0D-3 1.0d+3 +.5e1 1.5q3 5.e1\n"
real_exponent_without_letter | rrr | "1.0+3 1.0-3 .5-1\n"
real_rounding | rrrr | "0.1 0.3 123456789.123456789 1.7976931348623157e308\n"
real_many_digits_and_zero | rr | "00001.5000000000000000000000000001 -0\n"
real_underflow | rrrrr | "1e-320 5e-324 1e-400 -1e-400 1e-99999\n"
real_blank_ends_value | r | "1.5 e3\n"
# Texts
text_words | ttt | "ab'cd e\"f 12ab\n"
text_numbers_as_words | ttt | "1.5 -2 2.5e3\n"
text_quoted | ttt | "'it''s' \"say \"\"hi\"\"\" 'a\"b'\n"
text_empty_quoted | tt | "'' x\n"
text_cut_to_width | tt | "'abcdefghijkl' abcdefghijkl\n"
text_word_ends_at_comma_slash | ttt | "ab,cd/ef\n"
text_word_ends_at_tab_semicolon | ttt | "ab\tcd;ef\n"
text_quoted_keeps_blanks_tabs | tt | "'a b\tc',\"d\"\n"
text_quoted_over_lines | ti | "'ab\ncd' 5\n"
text_doubled_quote_before_line_end | t | "'ab''\ncd'\n"
text_quoted_then_line | t L | "'ab'\n'cd'\n"
text_open_at_end_of_file | t | "'ab\n"
text_wide | ww | "'Sheet pile wall, anchored' B\n"
# Title lines
title_after_record_skips_rest | ii L | "1 2 extra\ntitle\n"
title_after_slash | ii L | "1 /rest\nT\n"
title_keeps_blanks_and_tabs | L ii | "  Wall A\t 1  \n1 2\n"
title_then_record | L ii | "1\n2\n3\n"
title_last_line_without_line_end | L L | "x\ny"
EOF
  error_cases <<'EOF'
# Wrong kind of value
integer_found_real | i | "2.5\n" | "line 1: F1 of record 1 should be an integer; found \"2.5\""
integer_found_exponent | i | "5e3\n" | "line 1: F1 of record 1 should be an integer; found \"5e3\""
integer_found_word | ii | "1\nabc\n" | "line 2: F2 of record 1 should be an integer; found \"abc\""
integer_found_quoted | i | "'5'\n" | "line 1: F1 of record 1 should be an integer; found \"'5'\""
integer_sign_alone | i | "- 5\n" | "line 1: F1 of record 1 should be an integer; found \"-\""
integer_sign_inside | i | "1+3\n" | "line 1: F1 of record 1 should be an integer; found \"1+3\""
real_found_word | rr | "1 abc\n" | "line 1: F2 of record 1 should be a real number; found \"abc\""
real_exponent_without_digits | r | "1.5E\n" | \
  "line 1: F1 of record 1 should be a real number; found \"1.5E\""
real_exponent_sign_only | r | "1.5d+\n" | \
  "line 1: F1 of record 1 should be a real number; found \"1.5d+\""
real_two_points | r | "1.5.3\n" | "line 1: F1 of record 1 should be a real number; found \"1.5.3\""
real_point_alone | r | ".\n" | "line 1: F1 of record 1 should be a real number; found \".\""
real_letter_after | r | "1.5x\n" | "line 1: F1 of record 1 should be a real number; found \"1.5x\""
real_quote_after | r | "1.5'\n" | "line 1: F1 of record 1 should be a real number; found \"1.5'\""
real_second_exponent | r | "1.5e3+2\n" | \
  "line 1: F1 of record 1 should be a real number; found \"1.5e3+2\""
real_star_after_real | r | "1.5*2\n" | \
  "line 1: F1 of record 1 should be a real number; found \"1.5*2\""
text_quoted_then_more | ti | "'ab'cd 5\n" | \
  "line 1: F1 of record 1 should be a text; found \"'ab'cd\", a quoted text not followed by a \
  blank, comma or slash"
# Numbers out of range
integer_too_large | i | "2147483648\n" | \
  "line 1: F1 of record 1 should be an integer; found \"2147483648\", beyond the integer range \
  -2147483648 to 2147483647"
integer_too_small | i | "-2147483649\n" | \
  "line 1: F1 of record 1 should be an integer; found \"-2147483649\", beyond the integer range \
  -2147483648 to 2147483647"
integer_many_digits | i | "99999999999999999999\n" | \
  "line 1: F1 of record 1 should be an integer; found \"99999999999999999999\", beyond the integer \
  range -2147483648 to 2147483647"
# Bad repeats
repeat_count_zero | ii | "0*5\n" | \
  "line 1: F1 of record 1 should be an integer; found \"0*5\", a repeat count of zero"
repeat_count_too_large | i | "2147483648*1\n" | \
  "line 1: F1 of record 1 should be an integer; found \"2147483648*1\", a repeat count beyond \
  2147483647"
repeat_count_signed | ii | "+3*5\n" | "line 1: F1 of record 1 should be an integer; found \"+3*5\""
repeat_without_count | ii | "*5\n" | "line 1: F1 of record 1 should be an integer; found \"*5\""
repeat_count_apart | ii | "3 *5\n" | "line 1: F2 of record 1 should be an integer; found \"*5\""
repeat_of_bad_value | ii | "2*abc\n" | \
  "line 1: F1 of record 1 should be an integer; found \"2*abc\""
repeat_integer_into_real | ir | "2*5\n" | \
  "line 1: F2 of record 1 should be a real number; found \"2*5\", a repeat that began in a field \
  for an integer"
repeat_real_into_integer | iri | "1\n2*5\n" | \
  "line 2: F3 of record 1 should be an integer; found \"2*5\", a repeat that began in a field for \
  a real number"
repeat_integer_into_text | it | "2*5\n" | \
  "line 1: F2 of record 1 should be a text; found \"2*5\", a repeat that began in a field for an \
  integer"
# The file ends inside a record
end_of_empty_file | i | "" | "line 1: the file ends where F1 of record 1 should be"
end_inside_record | iii | "1 2\n" | "line 1: the file ends where F3 of record 1 should be"
end_after_comma | ii | "1,\n" | "line 1: the file ends where F2 of record 1 should be"
end_after_blank_lines | iii | "1\n2\n\n\n" | "line 4: the file ends where F3 of record 1 should be"
end_without_line_end | ii | "5" | "line 1: the file ends where F2 of record 1 should be"
end_comma_after_line_end_not_null | iiii | "1 2\n,4\n" | \
  "line 2: the file ends where F4 of record 1 should be"
end_before_next_record | ii i | "1 2\n" | "line 1: the file ends where F1 of record 2 should be"
end_after_repeat_left_over | ii i | "3*7\n" | "line 1: the file ends where F1 of record 2 should be"
end_before_title | ii L | "1 2\n" | "line 1: the file ends where the title of record 2 should be"
end_inside_open_quote | ti | "'ab\n5\n" | "line 2: the file ends where F2 of record 1 should be"
EOF
}

if [[ ${1:-} == --update ]]; then
  tables >"$tmp/tables"
  awk -v tables="$tmp/tables" '
    /^\/\/ BEGIN GENERATED/ { print; while ((getline l < tables) > 0) print l; skip = 1; next }
    /^\/\/ END GENERATED/ { skip = 0 }
    !skip { print }
  ' "$test_file" >"$tmp/test.cpp"
  if ! grep -q '^// END GENERATED' "$tmp/test.cpp"; then
    echo "the GENERATED markers are missing in $test_file" >&2
    exit 1
  fi
  cp "$tmp/test.cpp" "$test_file"
  if grep -q '^#error' "$tmp/tables"; then grep '^#error' "$tmp/tables" >&2; exit 1; fi
else
  tables
fi
