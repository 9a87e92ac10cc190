; The staged viewer loads the 3D plug-in and the Track and Event plug-ins
; from its stdplugs folder; the class Plugin reports them.
%n = Plugin.search("Orbelin Script 3DO Plugin")
if(%n > 0 AND Plugin.version.get(%n) == 100)
<<
ok Orbelin Script 3DO Plugin, version 100
>>
endif()
if(Plugin.file.name.get(%n) != "")
<<
ok loaded from a file
>>
endif()
if(Plugin.search("Orbelin Track Plugin") > 0 AND Plugin.search("Orbelin Event Plugin") > 0)
<<
ok Track and Event
>>
endif()
if(Plugin.number.get() == 3)
<<
ok three plug-ins
>>
endif()
; The class Track of the Track plug-in records a sequence.
@s = Track.Create()
Track.Key.Time.Set(30.0)
Track.Key.Position.Set(1.0, 2.0, 3.0)
Track.Kill(@s)
<<
ok recorded
>>
