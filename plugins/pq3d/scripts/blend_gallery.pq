; The four ways a drawing meets the pixels under it, side by side over a
; striped background, with a lit torus turning above them in a viewport of
; its own: copy, add, blend at half and subtract, each a filled disc over
; the same stripes.
Box.Fill.Select()
for(%i = 0 TO 15)
    Box.Color.Select(%i * 16, 64, 255 - %i * 16)
    Box.Display(0, 240 + %i * 15, 640, 15)
next()

Circle.Fill.Select()
Circle.Color.Select(200, 120, 40)
for(%mode = 0 TO 3)
    Circle.Alpha.Mode.Select(%mode)
    Circle.Alpha.Level.Select(128)
    Circle.Display(90 + %mode * 150, 360, 60.0)
next()
Circle.Alpha.Mode.Select(0)

; Labels: a white box over each disc's column.
Box.Fill.Select(1)
Box.Color.Select(255, 255, 255)
for(%mode = 0 TO 3)
    Box.Display(30 + %mode * 150, 270, 120, 180)
next()

; Pixels: a row of dots, thicker along the way.
Pixel.Color.Select(255, 255, 0)
for(%i = 0 TO 8)
    Pixel.Thickness.Select(%i)
    Pixel.Display(40 + %i * 30, 220)
next()
Pixel.Thickness.Select(1)

; The torus in a small viewport under a lamp, so its ring is shaded; the
; tube and the disk beside it are ready-made shapes in pictures of their own.
@camera = Camera.Create(0.0, 0.0, -200.0, 0.0, 0.0, 0.0)
@view = Viewport.Create(240, 190)
Viewport.BackColor.Set(@view, 12, 16, 32)
Viewport.Display(@view, 200, 10)
Mesh.Color.Stack(255.0, 200.0, 120.0)
@torus = Mesh.Torus.Create(60.0, 22.0, 32, 16)
Mesh.Rotation.Set(@torus, 50.0, 0.0, 0.0)
@lamp = Light.Omni.Create(-150.0, 160.0, -200.0)
Mesh.Light.Assign(@torus, @lamp)
Mesh.Color.Stack(160.0, 160.0, 255.0)
@tube = Mesh.Tube.Display(460, 30, 150, 150, 0)
Mesh.Color.Stack(255.0, 255.0, 255.0)
@disk = Mesh.Disk.Display(20, 30, 150, 150, 0)
if(@torus != 0 AND @tube != 0 AND @disk != 0)
<<
ok a torus, a tube and a disk shown
>>
endif()
if(Pixel.Color.Get(90, 360) == 13137960)
<<
ok the copied disc has the colour
>>
endif()
for(%step = 1 TO 60)
    Mesh.Rotation.Set(@torus, 50.0, %step * 6.0, 0.0)
    time.wait(0.05)
next()
<<
ok the gallery ran to its end
>>
