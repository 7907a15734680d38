#version 330 core
// Plain rectangles (backgrounds, dimming): the colour and nothing else.
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
