; Integer division by zero at run time.
%zero = 0
<<
ok before the division
>>
%a = 7 / %zero
