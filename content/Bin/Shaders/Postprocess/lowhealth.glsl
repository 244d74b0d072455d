// The picture when the player is badly hurt: colours drain towards grey and the edges darken
// as the intensity grows; a red flash fades over it after each heartbeat.
uniform float p_intensity;
uniform float p_red_intensity;
varying vec2 v_pixel;

void main()
{
    vec3 colour = texture2DRect(p_rendertexture, v_pixel).rgb;
    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    colour = mix(colour, vec3(grey), 0.8 * p_intensity);
    vec2 fromCentre = (v_pixel - p_windowsize * 0.5) / (p_windowsize * 0.5);
    colour *= clamp(1.0 - dot(fromCentre, fromCentre) * 0.5 * p_intensity, 0.0, 1.0);
    colour.r += 0.4 * p_red_intensity;
    gl_FragColor = vec4(colour, 1.0);
}
