/// <reference types="vite/client" />

declare const __KELVORA_BUILD_ENV__: Record<string, string>;
declare const __KELVORA_BUILD_MODE__: string;
