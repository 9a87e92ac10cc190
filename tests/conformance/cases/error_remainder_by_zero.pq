; Integer remainder by zero at run time.
%zero = 0
%a = 7 MOD %zero
