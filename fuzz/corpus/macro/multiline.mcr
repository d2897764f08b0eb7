#!MC 1410
$!LOADADDON "/path/to/libSabrevaneCmd.so"
$!READDATASET  '"model.dat"'
  READDATAOPTION = NEW
$!ADDONCOMMAND
  ADDONID = "SabrevaneCmd"
  COMMAND = "fp, 1, 0, 30, 5, 0 \" quoted"
$!WRITEDATASET "|MFBD|/result.dat"
