/*-------------------------------------------------------
Sample script for the highlighter {with braces}
-------------------------------------------------------*/
#include "Orbelin.pqi"

; a comment with "quotes" and /* no block */
// the other comment style
proc main ()
  %count = 0x1F + 12 * 2.5e3
  $name = "Mesh: ; not a comment"
  !ratio = 1.5 / 3
  @body = Mesh.Position.x.get (1, 'a') /* inline */ + 4
  if %count > 3 /* open
    still comment ; and "no string"
  */ while %count
    count.wrong. = 7.
  endif
  IF Mesh.POSITION ENDIF
endproc
