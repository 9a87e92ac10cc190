; Strings: concatenation, appending, comparisons that fold only the ASCII
; letters, joined literals, escapes, character positions and character
; constants.
$a = "Hello"
$b = "hELLO"
if($a == $b)
<<
ok comparisons fold ASCII letters
>>
endif()
if($a != "Help")
<<
ok != of different texts
>>
endif()
$upper = "\0xC9t\0xC9"
$lower = "\0xE9t\0xE9"
if($upper != $lower)
<<
ok letters outside ASCII do not fold
>>
endif()
if($never == "" AND "" == "")
<<
ok a new string variable is empty, and empty texts are equal
>>
endif()
$s = "ab" + "cd" + $a
$s += "!"
if($s == "abcdhello!")
<<
ok concatenation and +=
>>
endif()
$j = "ab" "cd"
$k = "ef"
     "gh"
if($j == "abcd" AND $k == "efgh")
<<
ok literals written next to each other join, also across lines
>>
endif()
$q = 'say "hi"'
if($q == 'say "hi"' AND $q != "say hi")
<<
ok apostrophes quote a literal too
>>
endif()
$x = "\0x41\0x62"
if($x == "ab")
<<
ok a backslash and 0x and hexadecimal digits make one byte
>>
endif()
$y = "a\b"
if(number.digit.convert($y[1][2]) == 92)
<<
ok any other backslash stays in the text
>>
endif()
$h = "Hello"
$t = $h[1][3]
$last = $h[1][5]
$none = ""
$empty = $none[1][7]
if($t == "llo" AND $last == "o" AND $empty == "")
<<
ok reading from a character position
>>
endif()
$h[1][3] = "XY"
if($h == "HeXY")
<<
ok storing at a character position
>>
endif()
if(65 == 'A' AND -23 == 'é')
<<
ok a character constant is its byte, sign-extended
>>
endif()
if("a" == "a" AND "a" == "b" OR "b" == "b")
<<
ok and/or group the rest of the condition to the right
>>
endif()
if("a" == "b" AND "a" == "a" OR "b" == "b")
<<
FAIL false and (true or true)
>>
endif()
if($a == "x" OR $a == "hello")
<<
ok or of two comparisons
>>
endif()
