; A definition with a name and nothing behind it.
%a = 1
#define NOTHING
