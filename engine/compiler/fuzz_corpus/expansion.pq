#define A B B B
#define B C C C
#define C ; nothing
#define D A A A A
#define E0 E1
#define E1 E2
#define E2 7
if(D == E0)
<<
path {dir}\intro.avi don't stop here
>>
$s = "#include nowhere.pqi /* not a comment"
/* a block
   comment */ #define AFTER 1
