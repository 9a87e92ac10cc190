; String arrays: dim makes a list of strings, a second index is a character
; position, redim keeps strings, a repeated dim empties the list, and origin
; moves the start of the string numbers.
dim($s[10])
$s[1] = "one"
$s[10] = "ten"
if($s[1] == "one" AND $s[10] == "ten" AND $s[5] == "")
<<
ok dim makes strings 1 to 10, each empty at first
>>
endif()
$s[2] = "abcdef"
$s[2][3] = "XY"
if($s[2] == "abXY")
<<
ok a store at character 3 keeps the first two characters
>>
endif()
$t = $s[2][2]
if($t == "bXY")
<<
ok reading from character 2 gives the rest of the string
>>
endif()
redim($s[20])
if($s[1] == "one" AND $s[10] == "ten" AND $s[20] == "")
<<
ok redim keeps the strings
>>
endif()
redim($s[3])
redim($s[10])
if($s[1] == "one" AND $s[10] == "")
<<
ok redim drops the strings beyond the new count
>>
endif()
dim($s[10])
if($s[1] == "")
<<
ok a repeated dim of a string list empties it
>>
endif()
$s[1] = "first"
origin($s[0])
if($s[0] == "first")
<<
ok origin(0) makes string numbers start at 0
>>
endif()
$s[9] = "last"
origin($s[1])
if($s[10] == "last")
<<
ok origin(1) puts them back
>>
endif()
$s[10] += "!"
$copy = $s[10]
if($copy == "last!")
<<
ok an element in a concatenation
>>
endif()
