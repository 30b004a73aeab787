[playlist]
File1=/r/Track-01.mp3
Title1=Track-01
Length1=200
NumberOfEntries=1
Version=2
