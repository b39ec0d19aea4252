// GUIFrame
