; A bare name that is no function, instruction or procedure in an expression.
%a = 1
%b = %a + nothing
