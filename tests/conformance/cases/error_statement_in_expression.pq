; An instruction that is a statement inside an expression.
%a = 1
%b = keyboard.state.set(1, 2)
