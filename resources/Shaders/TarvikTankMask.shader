# Tarvik/TankMask: marks where a tank is seen. Drawn for every tank part after all opaque surfaces, it writes no
# colour and no depth and sets stencil bit 64 wherever the part is the nearest surface, so that the silhouette
# pass never draws over a tank that is in plain view (its own front hides its back). Its position is computed
# exactly as the lit pass computes it, so the two depths match to the bit.
name Tarvik/TankMask
queue 2460
cull back
depth-test less-equal
depth-write off
color-write off
stencil 64 always replace 255 64
@vertex
invariant gl_Position;

void main() {
    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    gl_Position = tv_WorldToClip * position;
}
@fragment
void main() {
    tv_FragColor = vec4(0.0);
}
