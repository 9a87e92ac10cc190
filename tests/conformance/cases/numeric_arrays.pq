; Numeric arrays: dim, redim and origin, implicit 32 x 32 arrays, and where
; one- and two-index elements lie.
dim(%a[10])
for(%i = 1 TO 10)
%a[%i] = %i * %i
next()
if(%a[1] == 1 AND %a[10] == 100)
<<
ok dim makes cells 1 to 10
>>
endif()
dim(%a[10])
if(%a[7] == 49)
<<
ok dim with the same counts keeps the contents
>>
endif()
redim(%a[5])
redim(%a[8])
if(%a[5] == 25 AND %a[6] == 0 AND %a[8] == 0)
<<
ok redim keeps what fits and adds zeros
>>
endif()
dim(%a[8])
if(%a[5] == 25)
<<
ok dim of the current counts changes nothing
>>
endif()
dim(%a[6])
if(%a[5] == 0)
<<
ok dim of new counts empties the array
>>
endif()
dim(%one[0])
dim(%neg[-4])
%one[1] = 5
%neg[1] = 6
if(%one[1] == 5 AND %neg[1] == 6)
<<
ok dim of 0 or a negative count makes one cell
>>
endif()
dim(%m[3][4])
%m[3][4] = 34
%m[1][2] = 12
%m[2] = 20
if(%m[3][4] == 34 AND %m[1][2] == 12 AND %m[2][1] == 20)
<<
ok two indexes, and one index lies in the first row
>>
endif()
origin(%m[0])
if(%m[2][4] == 34 AND %m[1] == 20 AND %m[0][2] == 12)
<<
ok origin(0) makes the first index start at 0 and leaves the second
>>
endif()
origin(%m[1][3])
if(%m[3][6] == 34 AND %m[2] == 20)
<<
ok origin sets both starts; one index still lies in the first row
>>
endif()
dim(%g[3][2])
for(%i = 1 TO 3)
%g[%i][1] = 10 * %i + 1
%g[%i][2] = 10 * %i + 2
next()
redim(%g[2][3])
if(%g[1][1] == 11 AND %g[2][1] == 21 AND %g[2][2] == 22 AND %g[1][3] == 0 AND %g[2][3] == 0)
<<
ok redim of two dimensions keeps each element at its indexes
>>
endif()
%auto[32] = 7
%auto[32][32] = 8
!fauto[3] = 1.5
if(%auto[32] == 7 AND %auto[32][32] == 8 AND !fauto[3] == 1.5)
<<
ok an index on a plain variable makes a 32 x 32 array
>>
endif()
%idx = 2
%a[%idx + 1] = 9
%a[%idx + 1] += 1
if(%a[3] == 10)
<<
ok index expressions and compound assignment to an element
>>
endif()
@objs[2] = 77
if(@objs[2] == 77)
<<
ok object arrays
>>
endif()
