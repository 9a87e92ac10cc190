; A parenthesis left open in an expression.
%a = (1 + 2
