; An arm of two bones waves in front of a camera whose field of view is
; keyed to close in, drawn through a viewport over the whole layer. The
; script's folder holds the arm ("arm.skn") and its wave ("wave.mot").
@camera = Camera.Create(1.5, 1.5, 6.0, 1.5, 1.2, 0.0)
Camera.NearPlane.Set(@camera, 0.5)
@view = Viewport.Create()
Viewport.BackColor.Set(@view, 16, 24, 48)
Viewport.Display(@view)

@arm = Mesh.Skin.Load("arm.skn")
@wave = Mesh.Action.Load("wave.mot")
if(Mesh.Action.Assign(@arm, @wave) == 1)
<<
ok the wave fits the arm
>>
endif()
Mesh.Action.Loop.Set(@wave, 1)
Mesh.Action.Set(@arm, 1)

; The field of view narrows from 70 to 50 degrees over two seconds.
@zoom = Track.Create()
Track.Key.Time.Set(0.0)
Track.Key.Camera.Fov.Set(70.0)
Track.Key.Time.Set(60.0)
Track.Key.Camera.Fov.Set(50.0)
@play = Track.Play(@zoom, @camera)
if(Mesh.Action.Get(@arm) == 1)
<<
ok the arm waves
>>
endif()
