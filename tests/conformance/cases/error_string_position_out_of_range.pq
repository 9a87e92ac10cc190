; Reading a five-letter text from its sixth character.
$h = "Hello"
$t = $h[1][5]
<<
ok the fifth character
>>
$t = $h[1][6]
