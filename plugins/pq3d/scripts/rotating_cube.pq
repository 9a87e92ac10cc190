; A cube with a colour at each corner turns in front of a camera, drawn
; through a viewport over the whole layer. The camera comes first, so the
; viewport made after it renders from it.
@camera = Camera.Create(0.0, 90.0, -300.0, 0.0, 0.0, 0.0)
@view = Viewport.Create()
Viewport.BackColor.Set(@view, 16, 24, 48)
Viewport.Display(@view)

; Corner n sits at x, y, z = -60 or 60 as its bits 1, 2 and 4 say, and
; takes a colour from the same bits.
@cube = Mesh.Create()
for(%n = 0 TO 7)
    !x = -60.0 + (%n MOD 2) * 120.0
    !y = -60.0 + ((%n / 2) MOD 2) * 120.0
    !z = -60.0 + (%n / 4) * 120.0
    %ok = Mesh.Vertex.Add(@cube, !x, !y, !z)
    %ok = Mesh.Vertex.Color.Set(@cube, %n, 40.0 + (%n MOD 2) * 215.0, 40.0 + ((%n / 2) MOD 2) * 215.0, 40.0 + (%n / 4) * 215.0)
next()
; Two triangles a face, each turning its front outwards.
%ok = Mesh.Triangle.Add(@cube, 0, 2, 3)
%ok = Mesh.Triangle.Add(@cube, 0, 3, 1)
%ok = Mesh.Triangle.Add(@cube, 4, 5, 7)
%ok = Mesh.Triangle.Add(@cube, 4, 7, 6)
%ok = Mesh.Triangle.Add(@cube, 0, 4, 6)
%ok = Mesh.Triangle.Add(@cube, 0, 6, 2)
%ok = Mesh.Triangle.Add(@cube, 1, 3, 7)
%ok = Mesh.Triangle.Add(@cube, 1, 7, 5)
%ok = Mesh.Triangle.Add(@cube, 0, 1, 5)
%ok = Mesh.Triangle.Add(@cube, 0, 5, 4)
%ok = Mesh.Triangle.Add(@cube, 2, 6, 7)
%ok = Mesh.Triangle.Add(@cube, 2, 7, 3)
if(Mesh.Generate(@cube) == 1 AND Mesh.Polygon.Number.Get(@cube) == 12)
<<
ok a cube of 12 triangles
>>
endif()

; Half a turn in twelve steps.
for(%step = 1 TO 12)
    Mesh.Rotation.Set(@cube, 25.0, %step * 15.0, 10.0)
    time.wait(0.04)
next()
if(Mesh.Rotation.Yaw.Get(@cube) == 180.0)
<<
ok the cube turned half a turn
>>
endif()
