; A definition whose name starts with a digit.
%a = 1
#define 1st 1
