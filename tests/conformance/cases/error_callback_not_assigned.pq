; A callback called before any procedure was assigned to it.
callback(notify(%value))
<<
ok before the call
>>
notify(1)
