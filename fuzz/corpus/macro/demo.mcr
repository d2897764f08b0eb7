#!MC 1410
# Demo job: every command of SabrevaneCmd on the synthetic two-block model.
# Run it with:  minihost run demo.mcr --data model.dat --out result.dat
$!LOADADDON "SabrevaneCmd"
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='geo-coordinates, 90, 0, 0, 0, 1, 1, 1'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='tvd, 90, 0, 0, 0, 1, |MFBD|/topography.txt'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='fp, -1e-6, 1, |MFBD|/materials.txt'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 1, 1, 1, Step 1, Step 3'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 0, 1, 1, 1, Step 1, Step 3'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='intsurface, -1e-6, 1, |MFBD|/footwall.txt'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='intsurface, -1e-6, 1, |MFBD|/hangingwall.txt'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='intsurfaceslip, -1e-6, 1, Hangingwall, Footwall'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='extsurface, -1e-6, 1, 1, 1, 1, 30, 5, 0, |MFBD|/synthetic_fault.txt'
$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='extpolyline, -1e-6, 1, |MFBD|/well.txt'
