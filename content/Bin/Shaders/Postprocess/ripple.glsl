// A shockwave ring spreading from the entity's place at one screen height per second: pixels
// near the ring read the picture a little further in or out, so the ring bends what lies
// behind it. p_shockparams: x sharpness, y falloff, z half width of the ring (screen heights).
uniform vec3 p_shockparams;
uniform float p_intensity;
varying vec2 v_pixel;

void main()
{
    vec2 away = (v_pixel - p_position) / p_windowsize.y;
    float distance = length(away);
    float behind = distance - p_lifetimer;
    vec2 source = v_pixel;
    if (distance > 0.0 && abs(behind) <= p_shockparams.z) {
        float bend = 1.0 - pow(abs(behind * p_shockparams.x), p_shockparams.y);
        source += normalize(away) * behind * bend * p_windowsize.y * p_intensity;
    }
    gl_FragColor = texture2DRect(p_rendertexture, source);
}
