; A definition that names itself is expanded until the nesting limit.
#define ENDLESS ENDLESS
%a = 1
%b = ENDLESS
