! The gfortran side of the random comparison of tests/fortran_format_test.cpp:
! reads cases, one a line, and writes what gfortran prints for each, one a
! line, in the same order.
!
! A case is four integers: the form (1 Fw.d, 2 Ew.d, 3 1PEw.d, 4 one
! list-directed real), w, d and the bits of the double-precision value as a
! signed 64-bit integer (so that no decimal conversion stands between the two
! sides). An output line is the field between two bars, |text|, so that
! leading and trailing blanks survive.
!
!   fortran_format_random < cases > fields
program fortran_format_random
  use, intrinsic :: iso_fortran_env, only: int64, real64
  implicit none
  integer :: form, w, d, ios
  integer(int64) :: bits
  real(real64) :: v
  character(len=400) :: out
  character(len=40) :: f
  character(len=*), parameter :: names(3) = [character(len=3) :: 'F', 'E', '1PE']

  do
    read(*, *, iostat=ios) form, w, d, bits
    if (ios /= 0) exit
    v = transfer(bits, v)
    if (form == 4) then
      ! A list-directed record of one real, written to an internal unit.
      out = ''
      write(out, *) v
      write(*, '(A)') '|' // trim(out) // '|'
    else
      write(f, '("(",A,I0,".",I0,")")') trim(names(form)), w, d
      write(out(1:w), f) v
      write(*, '(A)') '|' // out(1:w) // '|'
    end if
  end do
end program fortran_format_random
