; An index past the end of the array.
dim(%a[3])
%a[3] = 1
<<
ok the last cell
>>
%a[4] = 1
