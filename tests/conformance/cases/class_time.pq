; The time class: the running timer, waits measured with it, and the parts
; of the date and time of day, checked by their ranges.
!start = time.get()
time.wait(0.05)
!waited = time.get() - !start
if(!waited >= 0.049 AND !waited < 5)
<<
ok wait(seconds) waits at least that long
>>
endif()
time.wait()
if(time.get() >= !start)
<<
ok the timer does not run backwards
>>
endif()
%year = time.year.get()
%month = time.month.get()
%day = time.day.get()
if(%year >= 2020 AND %year <= 2200 AND %month >= 1 AND %month <= 12 AND %day >= 1 AND %day <= 31)
<<
ok year, month and day
>>
endif()
%hour = time.hour.get()
%minute = time.minute.get()
%second = time.second.get()
if(%hour >= 0 AND %hour <= 23 AND %minute >= 0 AND %minute <= 59 AND %second >= 0 AND %second <= 60)
<<
ok hour, minute and second
>>
endif()
%zone = time.zone.get()
if(%zone >= -32768 AND %zone <= 32767)
<<
ok zone is a 16-bit word, sign-extended
>>
endif()
