; dim takes one index on a string.
%a = 1
dim($s[2][3])
