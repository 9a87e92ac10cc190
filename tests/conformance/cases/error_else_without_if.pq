; else without if.
%a = 1
else()
