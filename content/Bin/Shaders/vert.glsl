// The shared vertex shader of every post-process effect: passes the quad through and hands
// the fragment shaders their position in window pixels.
varying vec2 v_pixel;

void main()
{
    gl_Position = ftransform();
    v_pixel = gl_MultiTexCoord0.xy;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
