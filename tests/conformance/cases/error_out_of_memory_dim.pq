; A dim whose cells cannot be allocated raises "out of memory".
%size = 2147483647
dim(%huge[%size][%size])
