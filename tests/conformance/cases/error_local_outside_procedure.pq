; local in the main program.
%a = 1
local(%b)
