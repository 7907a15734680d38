# Shared pieces of every model script: shapes (geo), colours (materials), baked shade (ao) and the
# one way a model becomes a .glb (export).
