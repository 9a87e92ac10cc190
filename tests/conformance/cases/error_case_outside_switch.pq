; case outside a switch.
%a = 1
case(1)
