MOUSE:C100:C200:Click
mouse : C5 : C6 : RightClick
MOUSE:C1:C2:Wheel:-3
MOUSE:C1:C2:LeftButtonDown
DELAY 250
KEYBOARD:ESC:KeyPress
KEYBOARD:LeftShift:KeyDown
KEYBOARD:A:keyup
KEYBOARD:NoSuchKey:KeyDown
Delay:  40
unknown line
MOUSE:x:y:MiddleButtonUp
