; A camera's field of view keyed from 30 to 90 degrees over two seconds
; with the Track class: a moment into the play it lies between its keys,
; and after the play it holds at the last one.
@camera = Camera.Create(0.0, 0.0, -300.0, 0.0, 0.0, 0.0)
@view = Viewport.Create()
Viewport.Display(@view)
@cube = Mesh.Cube.Create(100.0)

@zoom = Track.Create()
Track.Key.Time.Set(0.0)
Track.Key.Camera.Fov.Set(30.0)
Track.Key.Time.Set(60.0)
Track.Key.Camera.Fov.Set(90.0)
@play = Track.Play(@zoom, @camera)
time.wait(0.5)
!fov = Camera.Fov.Get(@camera)
if(!fov > 30.0 AND !fov < 90.0)
<<
ok the field of view moves between its keys
>>
endif()
time.wait(2.0)
if(Camera.Fov.Get(@camera) == 90.0)
<<
ok and holds at the last key
>>
endif()
