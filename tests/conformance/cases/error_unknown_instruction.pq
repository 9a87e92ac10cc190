; A statement that is no keyword, assignment, call or instruction of a class.
%a = 1
hello(1)
