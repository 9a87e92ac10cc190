; next without for.
%a = 1
next()
