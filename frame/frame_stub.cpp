// Placeholder until the module's sources land; delete when frame/ has real sources.
