; Index 0 with the default origin, where the first cell is 1.
dim(%a[3])
%b = %a[0]
