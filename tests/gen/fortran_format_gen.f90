! Prints the tables of tests/fortran_format_test.cpp: every expected text is
! what gfortran writes for the edit descriptor of its row. Run it through
! fortran_format_gen.sh and paste the output between the generated markers of
! the test (the script's --check option compares the two).
!
! Values are printed with 17 significant digits, which the C++ compiler reads
! back as the same double.
module rows
  implicit none
  real(8) :: inf, nan

contains

  ! The value as a C++ expression giving the same double.
  function lit(v) result(s)
    use, intrinsic :: ieee_arithmetic
    real(8), intent(in) :: v
    character(len=:), allocatable :: s
    character(len=40) :: buf
    if (ieee_is_nan(v)) then
      s = 'kNaN'
    else if (.not. ieee_is_finite(v)) then
      s = 'kInf'
      if (v < 0d0) s = '-kInf'
    else
      write(buf, '(ES24.16E3)') v
      s = trim(adjustl(buf))
    end if
  end function

  function itoa(i) result(s)
    integer(8), intent(in) :: i
    character(len=:), allocatable :: s
    character(len=24) :: buf
    if (i == -huge(i) - 1) then
      ! Written as a C++ expression: the literal 9223372036854775808 has no type.
      write(buf, '(I0)') i + 1
      s = trim(buf) // ' - 1'
      return
    end if
    write(buf, '(I0)') i
    s = trim(buf)
  end function

  subroutine begin_table(kind, name)
    character(len=*), intent(in) :: kind, name
    write(*, '(A)') 'const ' // kind // ' ' // name // '[] = {'
  end subroutine

  subroutine end_table()
    write(*, '(A)') '};'
    write(*, '(A)') ''
  end subroutine

  subroutine note(text)
    character(len=*), intent(in) :: text
    write(*, '(A)') '    // ' // text
  end subroutine

  ! One row of a real field: form is F, E, 1PE or N (the adaptive number field).
  subroutine field(form, w, d, v)
    character(len=*), intent(in) :: form
    integer, intent(in) :: w, d
    real(8), intent(in) :: v
    character(len=w) :: out
    character(len=40) :: f
    if (form == 'N') then
      out = number_field(v, w, d)
    else
      write(f, '("(",A,I0,".",I0,")")') form, w, d
      write(out, f) v
    end if
    write(*, '(A)') '    {"' // out // '", "' // form // '", ' // itoa(int(w, 8)) // ', ' // &
        itoa(int(d, 8)) // ', ' // lit(v) // '},'
  end subroutine

  ! The adaptive number field of the report helpers. The limits are default
  ! (single precision) reals compared with the double magnitude.
  function number_field(v, w, d) result(out)
    real(8), intent(in) :: v
    integer, intent(in) :: w, d
    character(len=w) :: out
    real(8) :: s
    real :: lo, hi
    integer :: k, nd
    character(len=40) :: f
    s = abs(v)
    if (v == 0d0 .or. s < 1d-50) then
      write(f, '("(F",I0,".",I0,")")') w, d
      write(out, f) 0d0
      return
    end if
    lo = 10.0**(1 - d)
    hi = 10.0**d
    if (s <= lo .or. s >= hi) then
      write(f, '("(1PE",I0,".",I0,")")') w, d
    else
      k = int(log10(s))
      if (log10(s) < 0d0) k = k - 1
      nd = d - k
      if (nd > d + 2) then
        write(f, '("(1PE",I0,".",I0,")")') w, d
      else
        write(f, '("(F",I0,".",I0,")")') w, nd
      end if
    end if
    write(out, f) v
  end function

  subroutine int_field(w, i)
    integer, intent(in) :: w
    integer(8), intent(in) :: i
    character(len=w) :: out
    character(len=40) :: f
    write(f, '("(I",I0,")")') w
    write(out, f) i
    write(*, '(A)') '    {"' // out // '", ' // itoa(int(w, 8)) // ', ' // itoa(i) // '},'
  end subroutine

  subroutine text_field(w, text)
    integer, intent(in) :: w
    character(len=*), intent(in) :: text
    character(len=w) :: out
    character(len=40) :: f
    write(f, '("(A",I0,")")') w
    write(out, f) text
    write(*, '(A)') '    {"' // out // '", ' // itoa(int(w, 8)) // ', "' // text // '"},'
  end subroutine

  subroutine nint_row(v)
    real(8), intent(in) :: v
    write(*, '(A)') '    {' // itoa(int(nint(v), 8)) // ', ' // lit(v) // '},'
  end subroutine

  ! One list-directed record: pattern gives the item kinds in order (I for a
  ! default integer taken from iv, R for a double taken from rv).
  subroutine list_row(pattern, iv, rv)
    character(len=*), intent(in) :: pattern
    integer, intent(in) :: iv(:)
    real(8), intent(in) :: rv(:)
    character(len=400) :: rec
    character(len=:), allocatable :: items
    integer :: u, n, ios, i, ni, nr
    open(newunit=u, status='scratch', form='formatted')
    select case (pattern)
    case ('')
      write(u, *)
    case ('I')
      write(u, *) iv(1)
    case ('R')
      write(u, *) rv(1)
    case ('II')
      write(u, *) iv(1), iv(2)
    case ('IR')
      write(u, *) iv(1), rv(1)
    case ('RI')
      write(u, *) rv(1), iv(1)
    case ('RR')
      write(u, *) rv(1), rv(2)
    case ('III')
      write(u, *) iv(1), iv(2), iv(3)
    case ('IRI')
      write(u, *) iv(1), rv(1), iv(2)
    case ('RRR')
      write(u, *) rv(1), rv(2), rv(3)
    case default
      error stop 'list_row: pattern not handled'
    end select
    rewind(u)
    rec = ''
    n = 0
    read(u, '(A)', advance='no', size=n, iostat=ios) rec
    close(u)
    items = ''
    ni = 0
    nr = 0
    do i = 1, len(pattern)
      if (i > 1) items = items // ', '
      if (pattern(i:i) == 'I') then
        ni = ni + 1
        items = items // 'integer(' // itoa(int(iv(ni), 8)) // ')'
      else
        nr = nr + 1
        items = items // 'real(' // lit(rv(nr)) // ')'
      end if
    end do
    ! One line when it fits in 100 columns, else the items on a second line.
    if (4 + n + 4 + len(items) + 3 <= 100) then
      write(*, '(A)') '    {"' // rec(1:n) // '", {' // items // '}},'
    else
      write(*, '(A)') '    {"' // rec(1:n) // '",'
      write(*, '(A)') '     {' // items // '}},'
    end if
  end subroutine

end module rows

program fortran_format_gen
  use, intrinsic :: ieee_arithmetic
  use rows
  implicit none
  real(8) :: tiny_sub, x
  integer :: k
  character(len=8) :: buf
  integer(8), parameter :: big = huge(1_8)

  inf = ieee_value(1d0, ieee_positive_inf)
  nan = ieee_value(1d0, ieee_quiet_nan)
  tiny_sub = tiny(1d0) * 2d0**(-52)

  call begin_table('FieldRow', 'kFixedRows')
  call note('Plain fields.')
  call field('F', 10, 3, 123.456d0)
  call field('F', 8, 2, -2.5d0)
  call field('F', 5, 0, 1d0)
  call field('F', 5, 2, 0d0)
  call field('F', 12, 5, -1234.5678d0)
  call note('Exact binary ties go to the even digit; near-ties follow the binary value.')
  call field('F', 5, 2, 0.125d0)
  call field('F', 5, 2, 0.375d0)
  call field('F', 5, 2, 0.625d0)
  call field('F', 3, 0, 2.5d0)
  call field('F', 3, 0, 3.5d0)
  call field('F', 2, 0, 0.5d0)
  call field('F', 4, 0, -2.5d0)
  call field('F', 4, 1, 0.05d0)
  call field('F', 4, 1, 0.15d0)
  call field('F', 5, 2, 1.005d0)
  call field('F', 5, 2, 2.675d0)
  call field('F', 9, 2, 1d0 + 2d0**(-3))
  call note('Rounding that carries into a new leading digit.')
  call field('F', 7, 3, 9.9996d0)
  call field('F', 5, 0, 999.5d0)
  call field('F', 4, 0, 999.5d0)
  call field('F', 5, 3, 0.9996d0)
  call field('F', 4, 3, 0.9996d0)
  call field('F', 6, 4, -0.99996d0)
  call note('The zero before the point goes only when the field is one too narrow.')
  call field('F', 4, 2, 0.5d0)
  call field('F', 3, 2, 0.5d0)
  call field('F', 5, 2, -0.5d0)
  call field('F', 4, 2, -0.5d0)
  call field('F', 3, 2, -0.5d0)
  call field('F', 2, 1, 0.4d0)
  call field('F', 3, 2, 0d0)
  call field('F', 2, 0, 0d0)
  call field('F', 1, 0, 0d0)
  call field('F', 1, 0, 0.4d0)
  call field('F', 2, 0, 0.4d0)
  call field('F', 3, 0, -0.4d0)
  call field('F', 2, 0, -0.4d0)
  call note('Negative values that round to zero, and negative zero, keep the sign.')
  call field('F', 5, 2, -0.001d0)
  call field('F', 4, 2, -0.004d0)
  call field('F', 5, 2, -0d0)
  call field('F', 6, 1, -1d-300)
  call note('Too wide for the field.')
  call field('F', 6, 1, 12345.6d0)
  call field('F', 7, 1, 12345.6d0)
  call field('F', 4, 0, -99.5d0)
  call field('F', 2, 0, 4d0)
  call field('F', 1, 0, 4d0)
  call note('Extreme magnitudes and wide fields.')
  call field('F', 8, 3, 1d-60)
  call field('F', 8, 3, tiny_sub)
  call field('F', 10, 2, 1d300)
  call field('F', 27, 3, 1d22)
  call field('F', 26, 2, 2d0**70)
  call field('F', 44, 40, 0.1d0)
  call field('F', 45, 40, -1d0 / 3d0)
  call note('Where the digits kept stop fitting 64 bits (1e19 units), and around the')
  call note('magnitude that 22 decimals round up from zero.')
  call field('F', 24, 3, nearest(1d16, -1d0))
  call field('F', 24, 3, -1d16)
  call field('F', 22, 0, nearest(1d19, -1d0))
  call field('F', 22, 0, 1d19)
  call field('F', 25, 22, nearest(2d0**(-75), -1d0))
  call field('F', 25, 22, nearest(2d0**(-74), -1d0))
  call field('F', 25, 22, -2d0**(-74))
  call field('F', 25, 22, 0.1d0)
  call field('F', 26, 23, 0.1d0)
  call note('Infinity and NaN.')
  call field('F', 1, 0, inf)
  call field('F', 2, 0, inf)
  call field('F', 3, 0, inf)
  call field('F', 3, 0, -inf)
  call field('F', 4, 0, -inf)
  call field('F', 8, 0, inf)
  call field('F', 8, 0, -inf)
  call field('F', 9, 0, -inf)
  call field('F', 12, 3, inf)
  call field('F', 2, 0, nan)
  call field('F', 3, 0, nan)
  call field('F', 10, 3, nan)
  call end_table()

  call begin_table('FieldRow', 'kExponentRows')
  call note('Plain fields.')
  call field('E', 12, 4, 123.456d0)
  call field('1PE', 12, 4, 123.456d0)
  call field('E', 12, 4, -1d-5)
  call field('1PE', 13, 4, -1d-5)
  call field('E', 12, 4, 0d0)
  call field('E', 12, 4, -0d0)
  call field('1PE', 12, 4, 0d0)
  call field('1PE', 12, 4, -0d0)
  call note('Exact binary ties go to the even digit.')
  call field('E', 8, 2, 0.125d0)
  call field('E', 8, 1, 1.5d0)
  call field('E', 8, 1, 2.5d0)
  call field('E', 8, 1, 0.35d0)
  call field('1PE', 8, 1, 1.25d0)
  call field('1PE', 8, 1, 1.35d0)
  call field('1PE', 9, 1, 0.125d0)
  call field('1PE', 7, 1, 9.5d0)
  call note('Rounding that carries into the next decade, and into three exponent digits.')
  call field('E', 10, 4, 0.99996d0)
  call field('1PE', 10, 3, 9.9996d0)
  call field('E', 10, 4, 9.9996d98)
  call field('E', 10, 4, -9.99996d99)
  call field('1PE', 10, 3, -9.99996d99)
  call field('1PE', 10, 3, 9.9996d-100)
  call note('The zero of the fractional form goes when the field is one too narrow.')
  call field('E', 9, 4, 0.99996d0)
  call field('E', 10, 4, -1d-5)
  call field('E', 9, 4, -1d-5)
  call field('E', 8, 3, 0d0)
  call field('E', 7, 3, 0d0)
  call field('E', 9, 3, -0d0)
  call field('E', 8, 3, -0d0)
  call note('The scaled form has no optional zero.')
  call field('1PE', 9, 3, 0d0)
  call field('1PE', 8, 3, 0d0)
  call field('1PE', 10, 3, -1.5d0)
  call field('1PE', 9, 3, -1.5d0)
  call note('Three-digit exponents drop the letter E.')
  call field('E', 10, 4, 1d121)
  call field('1PE', 10, 3, 1d120)
  call field('E', 12, 4, 1d-300)
  call field('1PE', 12, 4, -1d-300)
  call field('E', 12, 4, huge(1d0))
  call field('1PE', 11, 3, 1d99)
  call field('1PE', 11, 3, 1d100)
  call note('Subnormal values.')
  call field('E', 12, 4, tiny_sub)
  call field('1PE', 12, 4, tiny_sub)
  call field('E', 12, 4, 3 * tiny_sub)
  call field('1PE', 13, 5, 1d-310)
  call note('Wide fields print the exact binary value.')
  call field('1PE', 40, 30, 0.1d0)
  call field('E', 32, 25, 2d0 / 3d0)
  call note('A power of ten and its neighbours: the decimal exponent of the first')
  call note('digit, with 17 and with 19 significant digits.')
  do k = -23, 23
    if (all(k /= [-23, -22, -5, -1, 0, 1, 5, 22, 23])) cycle
    write(buf, '("1d",I0)') k
    read(buf, *) x  ! the nearest double to the power of ten
    call field('1PE', 25, 16, nearest(x, -1d0))
    call field('1PE', 25, 16, x)
    call field('E', 26, 19, nearest(x, 1d0))
  end do
  call note('Infinity and NaN.')
  call field('E', 10, 3, -inf)
  call field('1PE', 7, 2, inf)
  call field('1PE', 3, 1, -inf)
  call field('E', 10, 3, nan)
  call end_table()

  call begin_table('FieldRow', 'kNumberRows')
  call note('Zero and magnitudes below 1e-50 print as fixed zero.')
  call field('N', 14, 5, 0d0)
  call field('N', 14, 5, -0d0)
  call field('N', 14, 5, 1d-60)
  call field('N', 14, 5, -1d-51)
  call field('N', 14, 5, 1d-50)
  call note('Decimals follow the magnitude.')
  call field('N', 14, 5, 123.456d0)
  call field('N', 14, 5, 0.0512d0)
  call field('N', 14, 5, -2.5d0)
  call field('N', 14, 5, 9.99999d0)
  call field('N', 14, 5, 99999.5d0)
  call field('N', 14, 5, 99999.99d0)
  call field('N', 14, 5, 0.1d0)
  call field('N', 14, 5, 0.0100001d0)
  call field('N', 14, 5, 1d0)
  call field('N', 14, 5, -1000d0)
  call field('N', 7, 5, 123.456d0)
  call note('Very small and very large magnitudes take the scaled exponent form.')
  call field('N', 14, 5, 0.00512d0)
  call field('N', 14, 5, 0.01d0)
  call field('N', 14, 5, 1d-4)
  call field('N', 14, 5, 100000d0)
  call field('N', 14, 5, -123456.7d0)
  call field('N', 14, 5, 1d300)
  call field('N', 14, 5, 1d-49)
  call field('N', 14, 5, inf)
  call note('The limits are single precision: 0.100000001 is not above 0.1 in single')
  call note('precision, 99999998000 is not below 1e11 in single precision.')
  call field('N', 12, 2, 0.1d0)
  call field('N', 12, 2, 0.100000001d0)
  call field('N', 12, 2, 0.10000001d0)
  call field('N', 12, 1, 1d0)
  call field('N', 12, 1, 1.5d0)
  call field('N', 20, 11, 99999998000d0)
  call field('N', 20, 11, 99999997000d0)
  call note('A sweep over the decades.')
  do k = -8, 8
    x = 1.234567d0 * 10d0**k
    call field('N', 14, 5, x)
    call field('N', 12, 3, -x)
  end do
  call end_table()

  call begin_table('IntegerRow', 'kIntegerRows')
  call int_field(1, 0_8)
  call int_field(3, 5_8)
  call int_field(2, -5_8)
  call int_field(1, -5_8)
  call int_field(2, 123_8)
  call int_field(10, 2147483647_8)
  call int_field(11, -2147483648_8)
  call int_field(10, -2147483648_8)
  call int_field(20, -big - 1)
  call int_field(19, -big - 1)
  call int_field(22, big)
  call end_table()

  call begin_table('TextRow', 'kTextRows')
  call text_field(6, 'WALL')
  call text_field(4, 'WALL')
  call text_field(2, 'WALL')
  call text_field(3, '')
  call text_field(12, 'SHEET PILE')
  call text_field(5, 'SHEET PILE')
  call end_table()

  call begin_table('NintRow', 'kNintRows')
  call nint_row(2.5d0)
  call nint_row(-2.5d0)
  call nint_row(0.5d0)
  call nint_row(-0.5d0)
  call nint_row(0.49999999999999994d0)
  call nint_row(1.4999999999999998d0)
  call nint_row(-1.5000000000000002d0)
  call nint_row(-0d0)
  call nint_row(1d-300)
  call nint_row(2147483647.4d0)
  call nint_row(-2147483648.4d0)
  call nint_row(nan)
  call end_table()

  call begin_table('ListRow', 'kListRows')
  call note('Integers: a blank, then eleven characters each.')
  call list_row('', [0], [0d0])
  call list_row('I', [7], [0d0])
  call list_row('III', [0, 57, 1], [0d0])
  call list_row('II', [2147483647, -2147483647 - 1], [0d0])
  call note('Reals: a blank, then 25 characters with 17 significant digits; fixed form')
  call note('from 0.1 to below 1e17 with five trailing blanks, else the exponent form.')
  call list_row('R', [0], [1d0])
  call list_row('R', [0], [-1d0])
  call list_row('R', [0], [0d0])
  call list_row('R', [0], [-0d0])
  call list_row('R', [0], [0.1d0])
  call list_row('R', [0], [nearest(0.1d0, -1d0)])
  call list_row('R', [0], [-2d0 / 3d0])
  call list_row('R', [0], [123.456d0])
  call list_row('R', [0], [1d15])
  call list_row('R', [0], [1d16])
  call list_row('R', [0], [-nearest(1d17, -1d0)])
  call list_row('R', [0], [1d17])
  call list_row('R', [0], [1d-3])
  call list_row('R', [0], [-1.5d-20])
  call list_row('R', [0], [1d100])
  call list_row('R', [0], [1d-100])
  call list_row('R', [0], [1d300])
  call list_row('R', [0], [huge(1d0)])
  call list_row('R', [0], [1d-310])
  call list_row('R', [0], [tiny_sub])
  call note('Exact binary ties at the seventeenth digit go to the even digit.')
  call list_row('R', [0], [1d0 + 2d0**(-17)])
  call list_row('R', [0], [1d0 + 3 * 2d0**(-17)])
  call list_row('R', [0], [(2d0**17 + 1) / 2d0**18])
  call note('Infinity and NaN.')
  call list_row('RRR', [0], [inf, -inf, nan])
  call note('Mixed records.')
  call list_row('IR', [3], [1d0])
  call list_row('RI', [-4], [2.5d-7])
  call list_row('IRI', [1, -2], [-0.25d0])
  call list_row('RR', [0], [-12.5d0, 6.02d23])
  call list_row('RRR', [0], [0.5d0, 1d-3, 1d16])
  call end_table()
end program fortran_format_gen
