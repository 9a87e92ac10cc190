; A lit, textured stage: two panels under a lamp and the sun, seen through
; the camera of the scene file "stage.scn" beside the script (the left
; panel shows a checkerboard picture). A pick along a ray through the right
; panel runs its pick label, which turns that panel's material red; then
; the lamp swings across the stage.
@view = Viewport.Create()
Viewport.BackColor.Set(@view, 16, 24, 48)
Viewport.Display(@view)
@stage = Scene.Load("stage.scn")
Scene.Display(@stage)
@right = Scene.Mesh.Get(@stage, "right")
@glass = Scene.Material.Get(@stage, "glass")
@lamp = Scene.Light.Get(@stage, "lamp")
if(Scene.Mesh.Number.Get(@stage) == 2 AND Scene.Light.Number.Get(@stage) == 2)
<<
ok a stage of two panels and two lights
>>
endif()
if(Material.Texture.Get(Scene.Material.Get(@stage, "stone"), 0) != 0)
<<
ok the left panel is textured
>>
endif()

%picked = 0
@event = Event.Scene.Mesh.Create(picked, @stage, @right, 1, 0)
@hit = Scene.Mesh.Pick(@stage, 50.0, 0.0, -100.0, 50.0, 0.0, 0.0)
if(@hit == @right)
<<
ok the ray hits the right panel
>>
endif()

; The label runs at the next message pump, while the lamp swings.
for(%step = 0 TO 10)
    Light.Position.Set(@lamp, -150.0 + %step * 30.0, 60.0, -150.0)
    time.wait(0.03)
next()
if(%picked == 1)
<<
ok the pick ran its label
>>
endif()

procedure picked(%value, @mesh)
    Material.Color.Set(@glass, 1, 255.0, 60.0, 40.0)
    %picked = %value
endprocedure
