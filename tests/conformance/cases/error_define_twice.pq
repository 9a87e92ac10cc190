; A name defined a second time.
#define LEVEL 1
#define LEVEL 2
%a = LEVEL
