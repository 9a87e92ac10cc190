; loop without do.
%a = 1
loop(3)
