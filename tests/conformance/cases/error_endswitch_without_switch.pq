; endswitch without switch.
%a = 1
endswitch()
