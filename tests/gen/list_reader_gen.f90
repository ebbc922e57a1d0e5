! Reads the records of one input data file with gfortran's list-directed READ,
! the way the engine's input reader must read them, and prints what was read.
!
!   list_reader_gen FILE SHAPE...
!
! Each SHAPE is one record, read by one READ statement in turn:
!   i, r, t, w letters   one list-directed record of INTEGER, REAL(8),
!                        CHARACTER(LEN=8) and CHARACTER(LEN=80) fields, e.g. iirt
!   L                    one line read whole (a title record)
! Before each record its fields are set to known values (field k: integer
! 90+k, real k+0.25, text "old"), so that fields left unchanged by nulls or a
! slash show. The output, for list_reader_gen.sh to put into the test tables:
!   record                 a record was read; its values follow, one a line,
!   I(5)  R(2.5E+000)      written as in the C++ test: I integer, R real,
!   T("ab")  L("title")    T text (blank-padded), L title line
!   fail iostat message    the READ failed; nothing more is read
program list_reader_gen
  implicit none
  integer, parameter :: max_fields = 12, text_width = 8, wide_width = 80
  integer :: iv(max_fields), ni(max_fields), nr(max_fields), nt(max_fields), nw(max_fields)
  real(8) :: rv(max_fields)
  character(len=text_width) :: tv(max_fields)
  character(len=wide_width) :: wv(max_fields)
  character(len=256) :: path, shape, msg
  character(len=4096) :: line
  character(len=24) :: num
  integer :: u, ios, iarg, k, j, n, nread

  call get_command_argument(1, path)
  open (newunit=u, file=trim(path), status='old', action='read', iostat=ios, iomsg=msg)
  if (ios /= 0) then
    print '(a)', 'cannot open ' // trim(path) // ': ' // trim(msg)
    stop 2
  end if

  do iarg = 2, command_argument_count()
    call get_command_argument(iarg, shape)
    if (shape == 'L') then
      ! A title record: the whole line, its exact length from SIZE=.
      line = ''
      read (u, '(a)', advance='no', size=nread, iostat=ios, iomsg=msg) line
      if (ios /= 0 .and. .not. is_iostat_eor(ios)) then
        print '(a, i0, 1x, a)', 'fail ', ios, trim(msg)
        stop
      end if
      print '(a)', 'record'
      print '(a)', 'L("' // escaped(line(1:nread)) // '")'
      cycle
    end if

    n = len_trim(shape)
    ni = 0
    nr = 0
    nt = 0
    nw = 0
    do k = 1, n
      iv(k) = 90 + k
      rv(k) = k + 0.25d0
      tv(k) = 'old'
      wv(k) = 'old'
      select case (shape(k:k))
      case ('i')
        ni(k) = 1
      case ('r')
        nr(k) = 1
      case ('t')
        nt(k) = 1
      case ('w')
        nw(k) = 1
      case default
        print '(a)', 'bad shape ' // trim(shape)
        stop 2
      end select
    end do
    ! One READ statement for the whole record: for field k exactly one of the
    ! four inner implied DO loops runs once, the others run zero times.
    read (u, *, iostat=ios, iomsg=msg) ((iv(k), j = 1, ni(k)), (rv(k), j = 1, nr(k)), &
                                        (tv(k), j = 1, nt(k)), (wv(k), j = 1, nw(k)), k = 1, n)
    if (ios /= 0) then
      print '(a, i0, 1x, a)', 'fail ', ios, trim(msg)
      stop
    end if
    print '(a)', 'record'
    do k = 1, n
      select case (shape(k:k))
      case ('i')
        write (line, '(a, i0, a)') 'I(', iv(k), ')'
      case ('r')
        write (num, '(es24.16e3)') rv(k)
        line = 'R(' // trim(adjustl(num)) // ')'
      case ('t')
        line = 'T("' // escaped(tv(k)) // '")'
      case ('w')
        line = 'T("' // escaped(wv(k)) // '")'
      end select
      print '(a)', trim(line)
    end do
  end do

contains

  ! The text as the body of a C++ string literal.
  function escaped(s) result(r)
    character(len=*), intent(in) :: s
    character(len=:), allocatable :: r
    character(len=4) :: octal
    integer :: i, c
    r = ''
    do i = 1, len(s)
      c = iachar(s(i:i))
      if (s(i:i) == '"' .or. s(i:i) == '\') then
        r = r // '\' // s(i:i)
      else if (c == 9) then
        r = r // '\t'
      else if (c == 13) then
        r = r // '\r'
      else if (c < 32 .or. c > 126) then
        write (octal, '(a, o3.3)') '\', c
        r = r // octal
      else
        r = r // s(i:i)
      end if
    end do
  end function escaped

end program list_reader_gen
