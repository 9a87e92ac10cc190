; The terminal and orbelin classes: system names, configuration values that
; the script writes in a section of its own and reads back, and the
; engine's version texts.
if(terminal.name.get() != "")
<<
ok name.get
>>
endif()
$cpu = terminal.processor.name.get()
%id = terminal.identity.number.get()
<<
ok processor.name.get and identity.number.get
>>
terminal.configuration.variable.long.set("OrbelinConformance", "Count", -42)
if(terminal.configuration.variable.long.get("OrbelinConformance", "Count") == -42)
<<
ok a number written to the configuration reads back
>>
endif()
terminal.configuration.variable.string.set("OrbelinConformance", "Title", "Orbit 7")
$title = terminal.configuration.variable.string.get("OrbelinConformance", "Title")
if($title == "Orbit 7")
<<
ok a text written to the configuration reads back
>>
endif()
if(terminal.configuration.variable.long.get("OrbelinConformance", "NeverWritten") == 0)
<<
ok a missing number reads as 0
>>
endif()
$none = terminal.configuration.variable.string.get("OrbelinConformance", "NeverWritten")
if($none == "")
<<
ok a missing text reads as empty
>>
endif()
if(orbelin.version.get() == "4.50")
<<
ok version.get
>>
endif()
if(orbelin.build.date.get() == "Sep  3 2004")
<<
ok build.date.get
>>
endif()
$viewer = orbelin.viewer.version.get()
<<
ok viewer.version.get
>>
