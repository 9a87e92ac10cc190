; 3D and 2D on one layer: a cube turning in an off-screen viewport on the
; left, three ready-made shapes in small pictures of their own on the
; right, and a frame, labels and gauges drawn straight into the layer's
; pixels around them.
@camera = Camera.Create(0.0, 60.0, -260.0, 0.0, 0.0, 0.0)
@view = Viewport.Create(320, 240)
Viewport.BackColor.Set(@view, 20, 28, 56)
Viewport.Display(@view, 24, 40)
Mesh.Color.Stack(250.0, 170.0, 60.0)
@cube = Mesh.Cube.Create(110.0)
; A lamp up and to the left of the camera shades the cube's faces apart.
@lamp = Light.Omni.Create(-200.0, 220.0, -240.0)
Mesh.Light.Assign(@cube, @lamp)

; The shapes take the colour stack like any new mesh.
Mesh.Color.Stack(90.0, 200.0, 255.0)
@sphere = Mesh.Sphere.Display(380, 40, 110, 110, 0)
Mesh.Color.Stack(255.0, 120.0, 160.0)
Mesh.Rotation.Stack(60.0, 0.0, 0.0)
@ring = Mesh.Ring.Display(500, 40, 110, 110, 0)
Mesh.Color.Stack(140.0, 255.0, 140.0)
@box = Mesh.Cube.Display(380, 170, 110, 110, 0)
if(@sphere != 0 AND @ring != 0 AND @box != 0)
<<
ok three shapes shown in pictures of their own
>>
endif()

; The frame around the viewport and the shapes: outline boxes at thickness 2.
Box.Thickness.Select(2)
Box.Color.Select(230, 230, 230)
Box.Display(20, 36, 328, 248)
Box.Display(376, 36, 238, 248)
Box.Thickness.Select(1)

; A filled bar under the viewport, with a blended highlight over it.
Box.Fill.Select()
Box.Color.Select(40, 60, 120)
Box.Display(20, 300, 328, 40)
Box.Alpha.Mode.Select(2)
Box.Alpha.Level.Select(128)
Box.Color.Select(255, 255, 255)
Box.Display(20, 300, 328, 12)
Box.Alpha.Mode.Select(0)

; Gauges: a filled disc, an antialiased ring and a closed pie slice.
Circle.Fill.Select()
Circle.Color.Select(60, 200, 120)
Circle.Display(420, 380, 36.0)
Circle.Fill.Select(1)
Circle.Antialias.Select(1)
Circle.Color.Select(255, 220, 90)
Circle.Display(510, 380, 36.0)
Circle.Antialias.Select(0)
Arc.Fill.Select()
Arc.Color.Select(255, 90, 90)
Arc.Display(600, 380, 36, 90, 300, 24, 1)

; A triangle marker and a row of lines fanning out under the bar.
Triangle.Fill.Select()
Triangle.Color.Select(250, 170, 60)
Triangle.Display(40, 420, 70, 360, 100, 420)
Line.Color.Select(180, 180, 255)
for(%i = 0 TO 10)
    Line.Display(120, 440, 140 + %i * 20, 360)
next()
if(Pixel.Color.Get(420, 380) == 3983480)
<<
ok the 2D drawings are in the layer
>>
endif()

; Turn the cube and let the shapes run for a while.
for(%step = 1 TO 60)
    Mesh.Rotation.Set(@cube, 20.0 + %step * 2.0, %step * 6.0, 0.0)
    time.wait(0.05)
next()
Mesh.Kill(@ring)
if(Mesh.Rotation.Yaw.Get(@cube) == 360.0)
<<
ok the cube turned a whole turn
>>
endif()
