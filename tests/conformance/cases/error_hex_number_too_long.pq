; Nine hexadecimal digits.
%a = 0xFFFFFFFF
%b = 0x100000000
