; Output blocks print their lines as written: blanks and comment signs are
; text there, and only names in braces are replaced by their definitions.
#define {where} the output block
#define where nowhere
<<
first line
  indented ; not a comment here
>>
output()
second form, in {where}
where stays where
>>
<<
>>
<<
after an empty block
>>
for(%i = 1 TO 3)
<<
a line in a loop
>>
next()
