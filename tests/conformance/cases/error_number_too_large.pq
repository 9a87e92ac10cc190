; The decimal literal 2147483648 is beyond the positive 32-bit range.
%a = 2147483647
%b = 2147483648
