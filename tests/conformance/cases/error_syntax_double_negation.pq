; Two signs before one operand: 1 - -2 is an expression, - -2 is not.
%a = 1 - -2
%b = - -2
